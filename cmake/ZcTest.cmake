# zc_add_test(name SOURCES files... LIBS libraries...): one GoogleTest program, run by CTest.
function(zc_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  # A missing source stops the configuration: a test program left out silently would let the
  # suite report success without it.
  foreach(src ${T_SOURCES})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src})
      message(FATAL_ERROR "${name}: test source ${src} does not exist")
    endif()
  endforeach()
  if(NOT T_SOURCES)
    message(FATAL_ERROR "${name}: no test sources given")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# zc_add_realwindow_test(name [BACKENDS b...] [TIMEOUT s] [ENVIRONMENT vars...] COMMAND args...):
# a test against real windows, run once on each real backend this build has (name_BACKEND, with
# ZC_BACKEND set to it), or only on those BACKENDS names. A folder of its own for each run is
# added as the command's last argument. Exit status 77 is a skip (a tool or Xvfb missing).
function(zc_add_realwindow_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "BACKENDS;ENVIRONMENT;COMMAND" ${ARGN})
  set(real sdl)
  if(TARGET zc_xcb)
    list(APPEND real x11)
  endif()
  if(NOT T_BACKENDS)
    set(T_BACKENDS ${real})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  foreach(backend ${T_BACKENDS})
    if(NOT backend IN_LIST real)
      continue()
    endif()
    add_test(NAME ${name}_${backend} COMMAND ${T_COMMAND} ${CMAKE_CURRENT_BINARY_DIR}/${name}_${backend})
    # The SDL module of this build, for test programs that are not where installed programs are.
    set(env ZC_BACKEND=${backend} ZC_MODULE_DIR=$<TARGET_FILE_DIR:zc_sdl>
        LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp ${T_ENVIRONMENT})
    set_tests_properties(${name}_${backend} PROPERTIES TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77
      ENVIRONMENT "${env}")
  endforeach()
endfunction()
