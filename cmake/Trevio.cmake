# trevio_layer(<target> [DIRS <dir>...] [DEPS <target>...])
# One static library from every .cpp/.h below the listed folders (default: this folder),
# leaving out tests/ folders and folders that have a CMakeLists.txt of their own.
function(trevio_layer name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  # Sub-folders with their own CMakeLists.txt build their own targets.
  file(GLOB_RECURSE sublists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(sub IN LISTS sublists)
    get_filename_component(subdir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${subdir}/")
  endforeach()
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}_anchor.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// keeps an empty layer linkable\n")
  endif()
  add_library(${name} STATIC ${srcs} ${anchor})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# trevio_tests(<layer target> [GUI] [DIRS <dir>...] [DEPS <target>...] [NEEDS <target>...])
# The test program <layer>_tests from every .cpp in the tests/ folders of DIRS (default:
# this folder). DEPS are linked; NEEDS are built first (companion modules a test loads).
# GUI tests get a main with a QApplication on the offscreen platform.
#
# Tests are labelled for ctest: "unit" when they need nothing outside the process, "servers"
# for those that start a server of their own (vsftpd, dovecot, aiosmtpd, the HTTPS stand-in)
# or a session daemon; SERVERS lists the latter as a gtest filter ("Suite.*:*Other*").
# LOCALE lists, as a gtest filter, the suites whose checks follow the locale they run under:
# they run under C.UTF-8 (labelled "unit") and a second time under pl_PL.UTF-8 (named
# pl_PL.<test>, labelled "locale": ctest -L locale), whatever locale the whole run has.
# ALONE lists, as a gtest filter, the tests that ctest runs with no other test beside them.
# SCREEN: the suites named Screen* run again on an offscreen 1600 x 1000 screen, at scale 1
# and at scale 2 (QT_SCALE_FACTOR), one test per scale labelled "screen" (ctest -L screen).
function(trevio_tests layer)
  cmake_parse_arguments(A "GUI;SCREEN" "SERVERS;LOCALE;ALONE" "DIRS;DEPS;NEEDS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(NOT A_DIRS)
    set(A_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/tests/*.cpp ${d}/tests/*.h)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${layer}_tests ${srcs})
  if(A_GUI)
    set(testmain testsupport_guimain)
  else()
    set(testmain testsupport_main)
  endif()
  target_link_libraries(${layer}_tests PRIVATE ${layer} ${testmain} ${A_DEPS})
  foreach(d IN LISTS A_DIRS)
    target_include_directories(${layer}_tests PRIVATE ${d}/tests)
  endforeach()
  if(A_NEEDS)
    add_dependencies(${layer}_tests ${A_NEEDS})
  endif()
  set(apart)
  if(A_SERVERS)
    gtest_discover_tests(${layer}_tests
      TEST_FILTER "${A_SERVERS}"
      WORKING_DIRECTORY ${TREVIO_BIN_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS servers
      DISCOVERY_TIMEOUT 60)
    list(APPEND apart "${A_SERVERS}")
  endif()
  if(A_LOCALE)
    foreach(locale C pl_PL)
      if(locale STREQUAL "C")
        set(prefix)
        set(label unit)
      else()
        set(prefix TEST_PREFIX "${locale}.")
        set(label locale)
      endif()
      gtest_discover_tests(${layer}_tests
        TEST_FILTER "${A_LOCALE}"
        ${prefix}
        WORKING_DIRECTORY ${TREVIO_BIN_DIR}
        # One value a property: gtest_discover_tests flattens a list value into the property list.
        PROPERTIES ENVIRONMENT "LC_ALL=${locale}.UTF-8" ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
                   LABELS ${label}
        DISCOVERY_TIMEOUT 60)
    endforeach()
    list(APPEND apart "${A_LOCALE}")
  endif()
  if(A_ALONE)
    # Tests that time a real window manager: other tests running beside them slow it down
    # past what they wait for.
    gtest_discover_tests(${layer}_tests
      TEST_FILTER "${A_ALONE}"
      WORKING_DIRECTORY ${TREVIO_BIN_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS unit RUN_SERIAL TRUE
      DISCOVERY_TIMEOUT 60)
    list(APPEND apart "${A_ALONE}")
  endif()
  if(apart)
    list(JOIN apart ":" apart)
    set(unit_filter "-${apart}")
  else()
    set(unit_filter "*")
  endif()
  if(A_SCREEN)
    # One process per scale for the whole suite: QT_SCALE_FACTOR is read once, at start.
    set(screen "offscreen:configfile=${PROJECT_SOURCE_DIR}/testsupport/offscreen-1600x1000.json")
    foreach(scale 1 2)
      set(name ${layer}.screen1600x1000.scale${scale})
      add_test(NAME ${name} COMMAND ${layer}_tests --gtest_filter=Screen* WORKING_DIRECTORY ${TREVIO_BIN_DIR})
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=${screen};QT_SCALE_FACTOR=${scale}" LABELS screen)
    endforeach()
  endif()
  gtest_discover_tests(${layer}_tests
    TEST_FILTER "${unit_filter}"
    WORKING_DIRECTORY ${TREVIO_BIN_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS unit
    DISCOVERY_TIMEOUT 60)
endfunction()

# trevio_module(<name> SOURCES ... DEPS ...): a companion module <name>.so in the program folder.
function(trevio_module name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()
