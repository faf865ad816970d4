# Helpers shared by every subsystem's CMakeLists.
#
# Sources are collected by glob (CONFIGURE_DEPENDS): a module is a .h/.cpp pair in
# its library's folder, and adding one needs no edit of the build files.  Tests
# of a library live in its tests/ folder, one test binary per library.

include(${CMAKE_CURRENT_LIST_DIR}/TolvaroLayers.cmake)

# tolvaro_library(NAME <target> DIR <folder> TIER <0-3> [DEPS <targets...>])
# TIER is the library's layer (see TolvaroLayers.cmake); tiers 0 and 1 must not reach Qt Widgets.
# A library that does not say it is taken as tier 2.
function(tolvaro_library)
  cmake_parse_arguments(L "" "NAME;DIR;TIER" "DEPS" ${ARGN})
  if(NOT DEFINED L_TIER)
    set(L_TIER 2)
  endif()
  file(GLOB _cpp CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${L_DIR}/*.h)
  if(NOT _cpp)
    # A folder of headers only (or one whose first module is still to come).
    add_library(${L_NAME} INTERFACE ${_headers})
    target_include_directories(${L_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
    tolvaro_set_tier(${L_NAME} ${L_TIER})
    return()
  endif()
  add_library(${L_NAME} STATIC ${_cpp} ${_headers})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  tolvaro_set_tier(${L_NAME} ${L_TIER})
endfunction()

# tolvaro_tests(NAME <target> DIR <folder> [TIER <0-3>] [GUI] [SANITIZED] [TIMEOUT <seconds>] DEPS <targets...>)
# One test binary from <folder>/*.cpp, with the shared test main and fixtures. The tier is the
# tested library's: tiers 0 and 1 run under a QCoreApplication (GUI: a QGuiApplication, for the
# plain libraries that draw text or ask for system colours) and must not link Qt Widgets; the
# others run under a QApplication. Without TIER a test binary is tier 2.
function(tolvaro_tests)
  cmake_parse_arguments(T "GUI;SANITIZED" "NAME;DIR;TIER;TIMEOUT" "DEPS" ${ARGN})
  if(NOT DEFINED T_TIER)
    set(T_TIER 2)
  endif()
  if(NOT TOLVARO_BUILD_TESTS)
    return()
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp ${T_DIR}/*.h)
  if(NOT _sources)
    return()
  endif()
  add_executable(${T_NAME} ${_sources})
  if(T_TIER GREATER 1)
    set(_main tolvaro_testing)
  elseif(T_GUI)
    set(_main tolvaro_testing_gui)
  else()
    set(_main tolvaro_testing_core)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} ${_main})
  tolvaro_set_tier(${T_NAME} ${T_TIER})
  if(TOLVARO_TESTS_UNOPTIMISED)
    # The test program's own sources only; the libraries it tests keep the build's optimisation.
    target_compile_options(${T_NAME} PRIVATE -O0)
  endif()
  # The tests of the plain libraries that every file from outside goes through (platform, core,
  # formats, the browser's cache and items, the database engine) carry the label "sanitized", a
  # quick subset of the sanitized run (which runs every test). SANITIZED adds a test binary of a
  # window to it (ones that once showed a memory fault only a sanitizer sees).
  set(_properties ENVIRONMENT "TOLVARO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${T_DIR})
  if(T_SANITIZED OR (T_TIER LESS 2 AND _rel MATCHES "^(platform|core|formats|browser|database)/"))
    list(APPEND _properties LABELS sanitized)
    set_property(GLOBAL APPEND PROPERTY TOLVARO_SANITIZED_TESTS ${T_NAME})
  endif()
  if(T_TIMEOUT)
    list(APPEND _properties TIMEOUT ${T_TIMEOUT})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES ${_properties})
endfunction()
