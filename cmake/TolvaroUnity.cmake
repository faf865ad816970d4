# Unity builds (CMAKE_UNITY_BUILD=ON, as `scripts/test --sanitize` and so CI build): each target's
# sources are compiled in batches, one translation unit a batch, which parses the Qt and gtest
# headers once a batch instead of once a file. Names at file scope (an anonymous namespace, a
# static function) then meet the other files' of the batch: two files of one target that define
# the same name fail such a build with "redefinition of ...".
#
# cmake/unity-alone.txt lists the files (paths from the source root) that still define a name
# another file of their target defines; they compile alone, as in the plain build. A new file
# needs no entry when its file-scope names are its own (give a helper a name of its module,
# or move it into the class it serves); the sanitized build is where a clash shows.

# Marks the listed files of every target below `dir` as compiled alone.
function(tolvaro_unity_alone dir)
  get_property(_alone GLOBAL PROPERTY TOLVARO_UNITY_ALONE)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(_sources ${_t} SOURCES)
    get_target_property(_source_dir ${_t} SOURCE_DIR)
    foreach(_s ${_sources})
      get_filename_component(_abs ${_s} ABSOLUTE BASE_DIR ${_source_dir})
      file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_abs})
      if(_rel IN_LIST _alone)
        set_source_files_properties(${_abs} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d ${_subdirs})
    tolvaro_unity_alone(${_d})
  endforeach()
endfunction()

function(tolvaro_apply_unity_alone)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity-alone.txt _lines REGEX "^[^#]")
  set_property(GLOBAL PROPERTY TOLVARO_UNITY_ALONE ${_lines})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/unity-alone.txt)
  tolvaro_unity_alone(${PROJECT_SOURCE_DIR})
endfunction()
