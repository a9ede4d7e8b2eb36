# qv_add_filter(NAME SOURCES ... [LIBS ...] [STRINGS file.inc ...])
# Builds the plug-in NAME.qfp into ${QV_PLUGIN_DIR}. Everything is compiled with hidden
# visibility and the version script leaves only QVFilterPlug_Get exported; static
# libraries (filters/common, platform) are linked in, so plug-ins share no code with
# their host at run time (platform/ui, the one shared library, excepted).
# The target is called qvf_NAME (file NAME.qfp). STRINGS names the string-table source
# (resources/filters/NAME.inc) so that it shows beside the sources; it is #included.
set(QV_FILTER_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/filter.map)

function(qv_add_filter name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;STRINGS" ${ARGN})
  set(target qvf_${name})
  add_library(${target} MODULE ${ARG_SOURCES} ${ARG_STRINGS})
  if(ARG_STRINGS)
    set_source_files_properties(${ARG_STRINGS} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name} PREFIX "" SUFFIX ".qfp"
    LIBRARY_OUTPUT_DIRECTORY ${QV_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${QV_FILTER_VERSION_SCRIPT})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE qv_filter_ui qv_filter_common ${ARG_LIBS})
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${QV_FILTER_VERSION_SCRIPT} -Wl,--exclude-libs,ALL)
endfunction()
