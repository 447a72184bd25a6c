# The LV2 edition is built for Linux hosts (not for the Windows builds, nor into the
# fuzzers).
if(NOT WIN32 AND NOT FX_FUZZ)
  set(FX_BUILD_LV2 ON)
else()
  set(FX_BUILD_LV2 OFF)
endif()

# add_lv2_bundle(NAME DSP_TARGET PLUGIN_SOURCE): the bundle NAME.lv2 beside the VST
# plug-ins: its library NAME.so, built from the LV2 layer and the plug-in's source that
# names its DSP and description, exporting only lv2_descriptor; and its data files,
# written at build time by a small tool from the same description. Installed into
# lib/lv2 under the prefix.
function(add_lv2_bundle name dsp plugin_source)
  if(NOT FX_BUILD_LV2)
    return()
  endif()
  set(bundle "${FX_PLUGIN_OUTPUT_DIR}/${name}.lv2")
  set(map "${PROJECT_SOURCE_DIR}/lv2/exports/lv2.map")

  add_library(${name}_lv2 MODULE ${PROJECT_SOURCE_DIR}/lv2/lv2_entry.cpp ${plugin_source})
  target_link_libraries(${name}_lv2 PRIVATE ${dsp} fx_lv2)
  target_link_options(${name}_lv2 PRIVATE "LINKER:--version-script=${map}" "LINKER:-z,defs")
  set_target_properties(${name}_lv2 PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${bundle}"
    LINK_DEPENDS "${map}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

  add_executable(${name}_ttl ${PROJECT_SOURCE_DIR}/lv2/ttl_tool.cpp ${plugin_source})
  target_link_libraries(${name}_ttl PRIVATE ${dsp} fx_lv2)
  set(data "${bundle}/manifest.ttl" "${bundle}/${name}.ttl")
  add_custom_command(OUTPUT ${data}
                     COMMAND ${CMAKE_COMMAND} -E make_directory "${bundle}"
                     COMMAND ${name}_ttl "${bundle}" ${name}.so
                     DEPENDS ${name}_ttl
                     COMMENT "Writing the data files of ${name}.lv2"
                     VERBATIM)
  add_custom_target(${name}_lv2_data ALL DEPENDS ${data})
  add_dependencies(${name}_lv2 ${name}_lv2_data)

  install(TARGETS ${name}_lv2 LIBRARY DESTINATION lib/lv2/${name}.lv2)
  install(FILES ${data} DESTINATION lib/lv2/${name}.lv2)
endfunction()
