# Installs the build into a fresh prefix and checks that both bundles land in lib/lv2 (and
# the VST libraries in lib/vst), complete, and that lilv finds the installed plug-ins.
# cmake -DBUILD=DIR -DPREFIX=DIR -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(name QUORV1_01 QUORV1_02)
  foreach(file lib/lv2/${name}.lv2/${name}.so lib/lv2/${name}.lv2/manifest.ttl
               lib/lv2/${name}.lv2/${name}.ttl lib/vst/${name}.so)
    if(NOT EXISTS "${PREFIX}/${file}")
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "LV2_PATH=${PREFIX}/lib/lv2" lv2ls
                OUTPUT_VARIABLE found RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT found STREQUAL "urn:quorv1:QUORV1_01\nurn:quorv1:QUORV1_02\n")
  message(FATAL_ERROR "lv2ls over the installed bundles: status ${status}, found:\n${found}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "both bundles installed into lib/lv2 and found there")
