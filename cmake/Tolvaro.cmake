# Helpers shared by every subsystem's CMakeLists.
#
# Sources are collected by glob (CONFIGURE_DEPENDS): a module is a .h/.cpp pair in
# its library's folder, and adding one needs no edit of the build files.  Tests
# of a library live in its tests/ folder, one test binary per library.

# tolvaro_library(NAME <target> DIR <folder> [DEPS <targets...>])
function(tolvaro_library)
  cmake_parse_arguments(L "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB _cpp CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${L_DIR}/*.h)
  if(NOT _cpp)
    # A folder of headers only (or one whose first module is still to come).
    add_library(${L_NAME} INTERFACE ${_headers})
    target_include_directories(${L_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${L_NAME} STATIC ${_cpp} ${_headers})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
endfunction()

# tolvaro_tests(NAME <target> DIR <folder> DEPS <targets...>)
# One test binary from <folder>/*.cpp, with the shared test main and fixtures.
function(tolvaro_tests)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS" ${ARGN})
  if(NOT TOLVARO_BUILD_TESTS)
    return()
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp ${T_DIR}/*.h)
  if(NOT _sources)
    return()
  endif()
  add_executable(${T_NAME} ${_sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} tolvaro_testing)
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "TOLVARO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
