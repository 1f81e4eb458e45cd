# libzelcalc: the code of every library folder as one library, its installation with headers, an
# exported CMake package (ZelCalc::ZelCalc, ZelCalc::ZelCalcEdit) and a pkg-config module
# (zelcalc), and the installed programs with their desktop files.
#
# The members are found by rule, so that a new library folder joins without an edit here: every
# static and object library of the folders the top level added, except the programs' and tests'
# folders, the headless backend (tests only) and folders that build a module (their code is
# loaded when chosen, never linked).
include(CMakePackageConfigHelpers)

set(zc_members)
set(zc_library_dirs)
set(zc_module_targets)
foreach(dir ${zc_added_dirs})
  if(dir IN_LIST zc_test_dirs OR dir STREQUAL "app" OR dir MATCHES "(^|/)headless$")
    continue()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(libs)
  set(is_module FALSE)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "MODULE_LIBRARY")
      set(is_module TRUE)
      list(APPEND zc_module_targets ${t})
    elseif(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      list(APPEND libs ${t})
    endif()
  endforeach()
  if(NOT is_module AND libs)
    list(APPEND zc_members ${libs})
    list(APPEND zc_library_dirs ${dir})
  endif()
endforeach()

# What the members link that is not a member: the system libraries and pkg-config modules.
set(zc_objects)
set(zc_deps)
foreach(t ${zc_members})
  list(APPEND zc_objects $<TARGET_OBJECTS:${t}>)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${t} ${prop})
    foreach(l ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l AND NOT l IN_LIST zc_members AND NOT l IN_LIST zc_deps)
        list(APPEND zc_deps ${l})
      endif()
    endforeach()
  endforeach()
endforeach()

# The pkg-config modules among the dependencies, by the imported targets pkg_check_modules made.
set(zc_pc_modules)
set(zc_cmake_pkg_checks "")
foreach(d ${zc_deps})
  if(d MATCHES "^PkgConfig::(.+)$")
    set(prefix ${CMAKE_MATCH_1})
    set(mods ${__pkg_config_arguments_${prefix}})
    list(REMOVE_ITEM mods REQUIRED QUIET IMPORTED_TARGET GLOBAL NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH)
    list(APPEND zc_pc_modules ${mods})
    # Imported targets of pkg_check_modules are seen only in the folder that made them.
    if(NOT TARGET PkgConfig::${prefix})
      pkg_check_modules(${prefix} REQUIRED QUIET IMPORTED_TARGET ${mods})
    endif()
    list(JOIN mods " " mods_text)
    string(APPEND zc_cmake_pkg_checks
      "  if(NOT TARGET PkgConfig::${prefix})\n    pkg_check_modules(${prefix} REQUIRED QUIET IMPORTED_TARGET ${mods_text})\n  endif()\n")
  elseif(NOT TARGET ${d})
    list(APPEND zc_pc_libs -l${d})
  endif()
endforeach()
list(REMOVE_DUPLICATES zc_pc_modules)
list(JOIN zc_pc_modules " " zc_pc_modules)
list(JOIN zc_pc_libs " " zc_pc_libs)

add_library(zelcalc ${zc_objects})
target_link_libraries(zelcalc PRIVATE ${zc_deps})
target_compile_features(zelcalc INTERFACE cxx_std_20)
# Headers are included as <zelcalc/calcedit/ZelCalcEdit.h>; among themselves they include each
# other by their path below zelcalc/. The build tree offers the same through a link.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include)
file(CREATE_LINK ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/include/zelcalc SYMBOLIC)
target_include_directories(zelcalc INTERFACE
  $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include> $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
  $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zelcalc>)
set_target_properties(zelcalc PROPERTIES OUTPUT_NAME zelcalc EXPORT_NAME ZelCalc LINKER_LANGUAGE CXX
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR}
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
# The numeric edit with what it needs: today the whole library.
add_library(zelcalc_edit INTERFACE)
target_link_libraries(zelcalc_edit INTERFACE zelcalc)
set_target_properties(zelcalc_edit PROPERTIES EXPORT_NAME ZelCalcEdit)
add_library(ZelCalc::ZelCalc ALIAS zelcalc)
add_library(ZelCalc::ZelCalcEdit ALIAS zelcalc_edit)
# Modules where the installed layout has them (LIBDIR/zelcalc/), in the build tree too, so that
# the build's programs find them as installed ones do (platform/backend/select/ModulePath.h).
foreach(m ${zc_module_targets})
  set_target_properties(${m} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR}/zelcalc)
  add_dependencies(zelcalc ${m})
endforeach()

# Public headers: those of the library folders, except the backend implementations' (they speak
# the window systems' own headers), and only headers that include nothing of X11, XCB, SDL,
# FreeType, fontconfig, xkbcommon or libpng, themselves or through a header of ours.
set(zc_forbidden_include "#[ \t]*include[ \t]*<(X11|xcb|SDL|ft2build|freetype|fontconfig|xkbcommon|png|wayland|dbus)")
set(zc_headers)
foreach(dir ${zc_library_dirs})
  if(dir MATCHES "^platform/backend/[^/]+$" AND NOT dir STREQUAL "platform/backend/select")
    continue()
  endif()
  file(GLOB hs RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(APPEND zc_headers ${hs})
endforeach()
set(zc_public_headers)
foreach(h ${zc_headers})
  file(STRINGS ${PROJECT_SOURCE_DIR}/${h} lines REGEX "#[ \t]*include")
  set(zc_includes_${h})
  set(zc_ok_${h} TRUE)
  foreach(line ${lines})
    if(line MATCHES "${zc_forbidden_include}")
      set(zc_ok_${h} FALSE)
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND zc_includes_${h} ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
set(changed TRUE)
while(changed)
  set(changed FALSE)
  foreach(h ${zc_headers})
    if(zc_ok_${h})
      foreach(i ${zc_includes_${h}})
        if(NOT i IN_LIST zc_headers AND NOT i STREQUAL "platform/program/Version.h" OR
           (i IN_LIST zc_headers AND NOT zc_ok_${i}))
          set(zc_ok_${h} FALSE)
          set(changed TRUE)
        endif()
      endforeach()
    endif()
  endforeach()
endwhile()
foreach(h ${zc_headers})
  if(zc_ok_${h})
    list(APPEND zc_public_headers ${h})
    get_filename_component(hdir ${h} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelcalc/${hdir} COMPONENT Development)
  endif()
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/generated/platform/program/Version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelcalc/platform/program COMPONENT Development)

install(TARGETS zelcalc zelcalc_edit EXPORT ZelCalcTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
install(TARGETS ${zc_module_targets} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zelcalc COMPONENT Runtime)

set(zc_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ZelCalc)
install(EXPORT ZelCalcTargets NAMESPACE ZelCalc:: DESTINATION ${zc_cmake_dir} COMPONENT Development)
if(BUILD_SHARED_LIBS)
  set(zc_cmake_pkg_checks "")  # a shared library brings its dependencies itself
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZelCalcConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZelCalcConfig.cmake INSTALL_DESTINATION ${zc_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZelCalcConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZelCalcConfig.cmake ${PROJECT_BINARY_DIR}/ZelCalcConfigVersion.cmake
  DESTINATION ${zc_cmake_dir} COMPONENT Development)

# pkg-config, relocatable: the prefix is found from where the file is.
set(zc_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH zc_pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" zc_pc_to_prefix "${zc_pc_to_prefix}")
if(BUILD_SHARED_LIBS)
  set(zc_pc_requires "Requires.private: ${zc_pc_modules}")
  set(zc_pc_libs_line "Libs: -L\${libdir} -lzelcalc\nLibs.private: ${zc_pc_libs}")
else()
  # A static library: its users link what it needs.
  set(zc_pc_requires "Requires: ${zc_pc_modules}")
  set(zc_pc_libs_line "Libs: -L\${libdir} -lzelcalc ${zc_pc_libs}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/zelcalc.pc.in ${PROJECT_BINARY_DIR}/zelcalc.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zelcalc.pc DESTINATION ${zc_pc_dir} COMPONENT Development)

# The programs.
foreach(program ZelCalcDemo ZelCalcShowcase)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  endif()
endforeach()

# Every public header compiles on its own after <X11/Xlib.h> (whose macros None, Expose, Status,
# KeyPress, ... must not meet the headers' names), and all of them before it: a program that
# talks to X itself can include both in either order. Built with the tests, so a header that
# clashes fails the build.
if(ZC_BUILD_TESTS)
  pkg_check_modules(ZC_XLIB REQUIRED IMPORTED_TARGET x11)
  set(zc_check_dir ${PROJECT_BINARY_DIR}/generated/header_check)
  set(zc_check_sources)
  set(zc_all_includes "")
  foreach(h ${zc_public_headers})
    string(MAKE_C_IDENTIFIER ${h} id)
    file(CONFIGURE OUTPUT ${zc_check_dir}/after_xlib_${id}.cpp
      CONTENT "#include <X11/Xlib.h>\n#include <zelcalc/${h}>\n")
    list(APPEND zc_check_sources ${zc_check_dir}/after_xlib_${id}.cpp)
    string(APPEND zc_all_includes "#include <zelcalc/${h}>\n")
  endforeach()
  file(CONFIGURE OUTPUT ${zc_check_dir}/before_xlib.cpp
    CONTENT "${zc_all_includes}#include <X11/Xlib.h>\n\nstatic_assert(None == 0L && Expose == 12);\n")
  list(APPEND zc_check_sources ${zc_check_dir}/before_xlib.cpp)
  add_library(zc_header_check OBJECT ${zc_check_sources})
  target_link_libraries(zc_header_check PRIVATE zelcalc PkgConfig::ZC_XLIB)
endif()
