# zorva_add_test(<name> SOURCES <files...> LIBS <targets...> LABEL <label> [QT_OFFSCREEN])
#
# One GoogleTest executable; every TEST inside it becomes its own CTest case
# (discovered when CTest runs, so sanitizer builds stay quick to link).
# QT_OFFSCREEN runs it on Qt's offscreen platform.
find_package(GTest REQUIRED)
include(GoogleTest)

function(zorva_add_test name)
  cmake_parse_arguments(ARG "QT_OFFSCREEN" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "zorva_add_test(${name}): LABEL is required")
  endif()
  if(ZORVA_TEST_LABELS AND NOT ARG_LABEL IN_LIST ZORVA_TEST_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock zorva_test_main)
  # gtest_discover_tests splits a list of environment entries into separate
  # properties, so the Qt platform goes through ENVIRONMENT_MODIFICATION.
  set(properties LABELS ${ARG_LABEL} ENVIRONMENT "ZORVA_TEST_NAME=${name}" TIMEOUT 120)
  if(ARG_QT_OFFSCREEN)
    list(APPEND properties ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
