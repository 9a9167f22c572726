# One interface target carries the language standard and the warnings for every target.
add_library(vantelo_options INTERFACE)
add_library(vantelo::options ALIAS vantelo_options)
target_compile_features(vantelo_options INTERFACE cxx_std_20)
target_compile_options(vantelo_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast)
# The usual hardening of distribution packages; fortified functions need the optimiser.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
target_compile_options(vantelo_options INTERFACE -fstack-protector-strong -fstack-clash-protection -fcf-protection
    -Werror=format-security -D_GLIBCXX_ASSERTIONS $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
target_link_options(vantelo_options INTERFACE -pie -Wl,-z,relro,-z,now)
if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
    target_compile_options(vantelo_options INTERFACE -Werror)
endif()

# Targets that use Qt also refuse implicit conversions from char strings.
add_library(vantelo_qt_options INTERFACE)
add_library(vantelo::qt_options ALIAS vantelo_qt_options)
target_link_libraries(vantelo_qt_options INTERFACE vantelo_options)
target_compile_definitions(vantelo_qt_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

# Adds a GoogleTest executable that links only what it tests.
function(vantelo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# Like vantelo_add_test, with a QCoreApplication so that tests can await QCoro tasks.
function(vantelo_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest Qt6::Core)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 60)
endfunction()

# Runs a command in a virtual X display and a D-Bus session of its own, with a throw-away HOME.
function(vantelo_add_display_test name)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with_display.sh ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT QTWEBENGINE_DISABLE_SANDBOX=1
        RESOURCE_LOCK webengine)
endfunction()
