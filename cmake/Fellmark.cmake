# Helpers shared by the project's CMake files.

# Precompiled headers. Nearly every file includes the same standard, Qt and GoogleTest headers, and
# parsing them is most of what a compile costs; each layer's headers are parsed once into a
# precompiled header that every library and test program of that layer reuses (REUSE_FROM).
# GCC uses a precompiled header only where the flags that matter to it match, and parses the text
# header otherwise; the Qt module defines (QT_GUI_LIB, ...) that differ between targets matter only
# to QtTest's headers, which stay out. So one header for each layer, with only what every target
# of it can reach:
#   fellmark_pch        standard library and QtCore (model, services, state)
#   fellmark_pch_gui    and QtGui, QtQml, QtQuick (design, screens, app: whatever reaches Qt Quick)
#   fellmark_pch_test, fellmark_pch_test_gui   the same with GoogleTest, for the test programs
# Clang refuses a precompiled header built with other defines, so there it stays off.
set(FELLMARK_PCH_CORE
  <algorithm> <array> <charconv> <cmath> <cstdint> <functional> <limits> <memory> <optional>
  <span> <string_view> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
  <QObject> <QPointer> <QStandardPaths> <QString> <QStringList> <QStringView> <QTemporaryDir>
  <QTimeZone> <QUrl> <QVariant>)
# The QtQml headers here are also those that the C++ which qmlcachegen makes of each QML file opens.
set(FELLMARK_PCH_GUI
  <QColor> <QFont> <QGuiApplication> <QImage> <QPainter> <QPainterPath> <QPointF> <QRectF>
  <QJSEngine> <QJSPrimitiveValue> <QJSValue> <QQmlComponent> <QQmlContext> <QQmlEngine>
  <QtQml/qqmlprivate.h> <QtQml/qqmlregistration.h> <QQuickItem> <QQuickPaintedItem>
  <QQuickWindow>)

# fellmark_speed_up_build(): called once, after every target is defined.
# - Every library and program of src/, tests/ and bench/ reuses the precompiled header that fits
#   it; Qt's generated helper targets (plugins, resources, QML caches) and the build tools keep none.
# - The C++ that qmlcachegen makes of each QML file (each file in a namespace of its own, opening
#   the same QtQml headers) is compiled eight files to a unit.
function(fellmark_speed_up_build)
  get_property(dirs DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  list(FILTER dirs INCLUDE REGEX "/(src|tests|bench)$")
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${subdirs})
    list(APPEND targets ${here})
  endwhile()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$"
       OR target MATCHES "(plugin|plugin_init|_qmlcache|_resources_[0-9]+)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/[^/]*_(qml|js|mjs)\\.cpp$")
    if(sources)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
      set(i 0)
      foreach(source IN LISTS sources)
        math(EXPR group "${i} / 8")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES UNITY_GROUP qmlcache_${group})
        math(EXPR i "${i} + 1")
      endforeach()
    endif()
    # The test programs' own code is compiled at -O1: it makes the calls and the checks, while the
    # code under test keeps the build's level in its libraries. The test files are most of the
    # build, and at -O2 one took 1.7 to 2.6 times as long to compile.
    _fellmark_reaches(gtest ${target} "GTest::gtest")
    if(gtest)
      target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
    endif()
    # The headers are built with Qt's flags (-fPIC among them): a target without Qt could not use them.
    _fellmark_reaches(qt ${target} "Qt6::.*")
    if(NOT FELLMARK_PCH OR NOT qt)
      continue()
    endif()
    _fellmark_reaches(quick ${target} "Qt6::Quick")
    set(owner fellmark_pch)
    set(headers ${FELLMARK_PCH_CORE})
    set(links Qt6::Core)
    if(gtest)
      find_package(GTest REQUIRED)
      string(APPEND owner _test)
      list(APPEND headers <gtest/gtest.h>)
      list(APPEND links GTest::gtest)
    endif()
    if(quick)
      string(APPEND owner _gui)
      list(APPEND headers ${FELLMARK_PCH_GUI})
      list(APPEND links Qt6::Gui Qt6::Qml Qt6::Quick)
    endif()
    if(NOT TARGET ${owner})
      set(stub ${PROJECT_BINARY_DIR}/pch/${owner}.cpp)
      file(CONFIGURE OUTPUT ${stub} CONTENT "// Only the precompiled header of ${owner} is built here.\n")
      add_library(${owner} OBJECT ${stub})
      set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      target_link_libraries(${owner} PRIVATE ${links})
      target_precompile_headers(${owner} PRIVATE ${headers})
      if(gtest)
        target_compile_options(${owner} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)  # as its programs
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
    # A program keeps its few Qt classes in its .cpp files, so its moc collection is all but empty,
    # and loading the precompiled header would cost more than compiling it.
    if(type STREQUAL "EXECUTABLE")
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                                  TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# _fellmark_reaches(<out> <target> <regex>): whether <target> links a library whose whole name
# matches <regex>, directly or through the project's libraries.
function(_fellmark_reaches out target library)
  set(pending ${target})
  set(seen)
  set(${out} FALSE PARENT_SCOPE)
  while(pending)
    list(POP_FRONT pending current)
    if(current MATCHES "^(${library})$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      if(link AND NOT link MATCHES "^\\$<")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
endfunction()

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

# fellmark_test_suite(<name> LIBS <libraries>... [GUI] [GL_SHARDS <n>])
# One GoogleTest program made of every .cpp in the current folder. GUI programs get a
# QGuiApplication on the offscreen platform; the others a QCoreApplication. Headers of tests/support
# are found by their names ("StateFixture.h", "QmlWindow.h"); a program that opens a QML window
# links fellmark_testwindow, and runs a second time as a desktop draws (fellmark_gl_test), in
# <n> shards (default 1) so that a long one does not hold up the rest.
function(fellmark_test_suite name)
  cmake_parse_arguments(ARG "GUI" "GL_SHARDS" "LIBS" ${ARGN})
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
  # The programs of the code that reads outside data and holds the state (tests/model, services,
  # state), those that need no Qt Quick, are the set "core": the target fellmark_core_tests builds
  # them and their tests carry the label core (tools/test.sh --core builds and runs only these).
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" area "${area}")
  _fellmark_reaches(quick ${target} "Qt6::Quick")
  set(labels)
  if(area MATCHES "^(model|services|state)$" AND NOT quick)
    set(labels LABELS core)
    if(NOT TARGET fellmark_core_tests)
      add_custom_target(fellmark_core_tests)
    endif()
    add_dependencies(fellmark_core_tests ${target})
  endif()
  # Each case of a parameterised test is named by its suite's name generator alone: the printed
  # parameter, which CMake would otherwise add, shows a struct's raw bytes (pointers among them,
  # so names that change from build to build).
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${labels})
  _fellmark_reaches(windows ${target} "fellmark_testwindow")
  if(windows)
    if(NOT ARG_GL_SHARDS)
      set(ARG_GL_SHARDS 1)
    endif()
    fellmark_gl_test(${name} ${target} ${ARG_GL_SHARDS})
  endif()
endfunction()

# fellmark_gl_test(<name> <program> <shards>)
# The program's tests again in real X windows drawn with OpenGL (tools/xvfb-test.sh: an Xvfb of
# each entry's own, the xcb platform, Mesa's software GL), the renderer a desktop uses, whose nodes
# and textures the offscreen software path never builds. Entries gl.<name>[.<shard>], label gl;
# each skips where there is no Xvfb. GoogleTest splits the tests among the shards. An entry runs a
# whole program, far longer than one case of the offscreen run, so ctest starts the entries first
# (COST; a build's first run has no times of its own to order by, and one started last would be
# the run's tail).
function(fellmark_gl_test name program shards)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    set(entry gl.${name})
    if(shards GREATER 1)
      set(entry gl.${name}.${shard})
    endif()
    add_test(NAME ${entry} COMMAND bash ${PROJECT_SOURCE_DIR}/tools/xvfb-test.sh $<TARGET_FILE:${program}>)
    set_tests_properties(${entry} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
      SKIP_RETURN_CODE 77 LABELS gl TIMEOUT 900 COST 30)
  endforeach()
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

# fellmark_warnings_as_errors(): called once, after every target is defined. With FELLMARK_WERROR
# on, every warning in the project's own C++ under src/ stops the build. Only the files of src/ get
# -Werror, as a property of each source: what moc, rcc and qmlcachegen generate into the build tree
# and the test programs keep their warnings as warnings, and Qt's headers come in as system headers.
function(fellmark_warnings_as_errors)
  if(NOT FELLMARK_WERROR)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR}/src)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${subdirs})
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
        string(FIND "${path}" "${PROJECT_SOURCE_DIR}/src/" at)
        if(at EQUAL 0 AND path MATCHES "\\.cpp$")
          set_property(SOURCE ${path} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()
