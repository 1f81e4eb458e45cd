# ZelCalc taken in by another project with add_subdirectory: the configuration succeeds without
# GoogleTest or Google Benchmark although the parent builds its own tests (BUILD_TESTING on), adds
# none of ZelCalc's tests or benchmarks, gives the parent ZelCalc::ZelCalcEdit, and the parent's
# file that includes the edit's header as <zelcalc/...> compiles.
# Run as: cmake -DSOURCE=<ZelCalc's source> -DWORK=<scratch dir> -P Subproject.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/parent)
file(COPY ${SOURCE}/examples/price/price.cpp DESTINATION ${WORK}/parent)
file(WRITE ${WORK}/parent/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\n"
  "project(Parent LANGUAGES CXX)\n"
  "include(CTest)\n"
  "add_subdirectory(${SOURCE} zelcalc)\n"
  "foreach(t test_select test_app bench_paint zc_testsupport)\n"
  "  if(TARGET \${t})\n"
  "    message(FATAL_ERROR \"the subproject added \${t}\")\n"
  "  endif()\n"
  "endforeach()\n"
  "add_executable(price price.cpp)\n"
  "target_link_libraries(price PRIVATE ZelCalc::ZelCalcEdit)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/parent -B ${WORK}/build -G "Unix Makefiles"
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE Result OUTPUT_VARIABLE Out ERROR_VARIABLE Err)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "configuring the parent failed:\n${Out}${Err}")
endif()
# The parent's source alone (building the whole library here would take a minute).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target price.cpp.o -- -s
  WORKING_DIRECTORY ${WORK}/build RESULT_VARIABLE Result OUTPUT_VARIABLE Out ERROR_VARIABLE Err)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "the parent's file with the edit's header does not compile:\n${Out}${Err}")
endif()
file(REMOVE_RECURSE ${WORK})
