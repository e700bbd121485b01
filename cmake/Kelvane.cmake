# Shared build helpers.

# With KELVANE_WERROR (on in the test command, scripts/test.sh) a warning fails the build.
function(kelvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(KELVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kelvane_library(NAME SOURCES ... LIBS ... PUBLIC_LIBS ... [SHARED])
# LIBS are what the library's own code uses, linked PRIVATE: a user of the library does not
# get them. PUBLIC_LIBS are what its headers expose (a header includes one of their headers, or
# derives from one of their classes): every user needs them too, so they are linked PUBLIC.
function(kelvane_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;LIBS;PUBLIC_LIBS;PUBLIC_INCLUDE" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} PUBLIC ${A_PUBLIC_LIBS})
  target_compile_definitions(${name} PUBLIC
    KELVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    KELVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    KELVANE_VERSION_PATCH=${PROJECT_VERSION_PATCH})
  kelvane_warnings(${name})
endfunction()

function(kelvane_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  kelvane_warnings(${name})
endfunction()

# kelvane_test(NAME [LABEL area] SOURCES ... LIBS ... [CORE])
# Each test binary runs offscreen (see tests/support/TestMain.cpp). CORE: the binary tests rules only and runs
# under a QCoreApplication, without widgets. XVFB: see kelvane_xvfb_test below.
# The label is the test's folder under tests/ (tests/editor/bha -> editor), so that
# `ctest -L <folder>` runs exactly the tests kept in that folder; a LABEL that says otherwise
# stops the configure step.
function(kelvane_test name)
  cmake_parse_arguments(A "CORE;XVFB" "LABEL" "SOURCES;LIBS" ${ARGN})
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" area "${folder}")
  if(area STREQUAL "" OR area MATCHES "^\\.\\.")
    message(FATAL_ERROR "kelvane_test(${name}): tests live in a folder under tests/, not in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(NOT A_LABEL)
    set(A_LABEL "${area}")
  elseif(NOT A_LABEL STREQUAL area)
    message(FATAL_ERROR "kelvane_test(${name}): LABEL ${A_LABEL} differs from its folder tests/${area}; "
                        "the label is the folder (leave LABEL out)")
  endif()
  add_executable(${name} ${A_SOURCES})
  set(label "${A_LABEL}")
  if(A_CORE)
    target_link_libraries(${name} PRIVATE kelvane_testsupport_core ${A_LIBS})
  elseif(A_XVFB)
    target_link_libraries(${name} PRIVATE kelvane_testsupport_xvfb ${A_LIBS})
    set(label xvfb)
  else()
    target_link_libraries(${name} PRIVATE kelvane_testsupport ${A_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  kelvane_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${label}" TIMEOUT 300)
endfunction()

# kelvane_xvfb_test(NAME SOURCES ... LIBS ...)
# A window test binary that runs on a real X server: its main starts Xvfb on a free display and
# runs the QApplication there with QT_QPA_PLATFORM=xcb (tests/support/RealDisplay.h). Its tests carry the
# label xvfb instead of their folder's: `ctest -L xvfb` runs every real-display test, `ctest -LE xvfb` the
# others.
function(kelvane_xvfb_test name)
  kelvane_test(${name} XVFB ${ARGN})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, so that a new
# library or program only has to add its folder.
function(kelvane_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(dir ${dirs})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
