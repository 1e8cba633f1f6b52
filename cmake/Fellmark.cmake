# Helpers shared by the project's CMake files.

# fellmark_library(<target> <Qt components and other libraries to link publicly>...)
# Builds every .cpp/.h of the current folder into a static library. Headers are included as
# "<folder>/<File>.h" relative to src/.
function(fellmark_library target)
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARGN})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# fellmark_test_suite(<name> LIBS <libraries>... [GUI])
# One GoogleTest program made of every .cpp in the current folder. GUI programs get a
# QGuiApplication on the offscreen platform; the others a QCoreApplication. Headers of tests/support
# are found by their names ("StateFixture.h", "QmlWindow.h"); a program that opens a QML window
# links fellmark_testwindow.
function(fellmark_test_suite name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${name})
  add_executable(${target} ${sources})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE fellmark_testmain_gui)
  else()
    target_link_libraries(${target} PRIVATE fellmark_testmain)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  # The shared fixtures, record builders and the QML window harness (tests/support).
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${target} PRIVATE
    FELLMARK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FELLMARK_SHARED_DIR="${FELLMARK_SHARED_DIR}"
    FELLMARK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# fellmark_add_subfolders(): adds every subfolder of the current folder that has a CMakeLists.txt,
# so that each area (tests/services/gpx, tests/services/geoid, ...) is its own test program and a
# new area needs no edit here.
function(fellmark_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
