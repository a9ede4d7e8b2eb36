# Helpers shared by every folder.

# qv_add_gtest(NAME SOURCES... LIBS libs...)
# One GoogleTest program; its cases are registered with CTest when the tests run,
# so that building never runs a sanitized binary.
function(qv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # The folders a test needs are compiled in: gtest_discover_tests passes only the first
  # entry of an ENVIRONMENT list on to the tests it registers.
  target_compile_definitions(${name} PRIVATE
    QV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QV_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    QV_TEST_PLUGIN_DIR="${QV_PLUGIN_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()
