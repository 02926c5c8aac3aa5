# brenza_module(<name> [EXCLUDE <files...>] DEPENDS <targets...>)
# One library per module, made of every source below src/<name>: static, or shared where
# BRENZA_SHARED_MODULES is on.
function(brenza_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(BRENZA_SHARED_MODULES)
    add_library(brenza_${name} SHARED ${sources})
  else()
    add_library(brenza_${name} STATIC ${sources})
  endif()
  target_include_directories(brenza_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(brenza_${name} PUBLIC ${ARG_DEPENDS})
  add_library(Brenza::${name} ALIAS brenza_${name})
endfunction()

# brenza_tests(<module> LIBS <targets...>)
# Every tests/<module>/tst_*.cpp is a unit test (headless, offscreen); every
# tests/<module>/x11/tst_*.cpp needs a real X server; tests/<module>/media/tst_*.cpp
# exercises encoders and audio. Each runs with its own temporary HOME and XDG folders.
function(brenza_tests module)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  foreach(kind unit x11 media)
    if(kind STREQUAL "unit")
      file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    else()
      file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${kind}/tst_*.cpp)
    endif()
    foreach(test_source IN LISTS tests)
      get_filename_component(test_name ${test_source} NAME_WE)
      set(target ${module}_${test_name})
      add_executable(${target} ${test_source})
      target_link_libraries(${target} PRIVATE ${ARG_LIBS} brenza_testsupport brenza_testplatform Qt6::Test)
      add_test(NAME ${target} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-isolated.sh $<TARGET_FILE:${target}>)
      if(kind STREQUAL "x11")
        set_tests_properties(${target} PROPERTIES LABELS x11 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
      else()
        set_tests_properties(${target} PROPERTIES LABELS ${kind} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
      endif()
      set_tests_properties(${target} PROPERTIES TIMEOUT 600)
      # Tests that time the main loop's gaps, or start X servers and programs of their own,
      # run alone, so other tests' load cannot stretch their waits; so do those that run a
      # window manager on the shared display: two at once would take each other's windows.
      # Tests with a sound server of their own run alone too: their timing checks failed
      # now and then beside another such server.
      file(STRINGS ${test_source} runs_alone REGEX "MainLoopWatch|PrivateXServer|DesktopSession|WindowManagerSession|PrivatePulseAudio"
           LIMIT_COUNT 1)
      if(runs_alone)
        set_tests_properties(${target} PROPERTIES RUN_SERIAL TRUE)
      endif()
    endforeach()
  endforeach()
endfunction()
