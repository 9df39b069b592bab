# brevanto_library(<folder> [DEPS lib...])
# Builds src/<folder> as the static library brevanto_<folder> from every
# source and form in the folder.
# SENZA_FINESTRE: a library with no window code. It links no Qt GUI module, and a
# stand-in for their headers stands first on its include path, so a widget, print or
# GUI include in it (in any spelling, directly or through another header) fails the build.
# DATI file...: the folder's data modules (what a sheet reads, writes and checks), held
# file by file to no widget or print include: they depend on the record layer, not on the
# windows (a grid's description may still name a colour).
function(brevanto_library folder)
  cmake_parse_arguments(ARG "SENZA_FINESTRE" "" "DEPS;DATI" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(brevanto_${folder} STATIC ${_src})
  target_include_directories(brevanto_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(brevanto_${folder} PUBLIC ${ARG_DEPS})
  target_compile_options(brevanto_${folder} PRIVATE ${BREVANTO_AVVISI})
  if(ARG_SENZA_FINESTRE)
    foreach(_dep ${ARG_DEPS})
      if(_dep MATCHES "^Qt6::(Gui|Widgets|PrintSupport)$")
        message(FATAL_ERROR "brevanto_${folder} holds no window code: it cannot link ${_dep}")
      endif()
    endforeach()
    target_include_directories(brevanto_${folder} BEFORE PRIVATE
      ${CMAKE_SOURCE_DIR}/cmake/senza-finestre ${CMAKE_SOURCE_DIR}/cmake/senza-grafica)
  endif()
  foreach(_dati ${ARG_DATI})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dati})
      message(FATAL_ERROR "brevanto_${folder}: no data module ${_dati}")
    endif()
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${_dati} PROPERTIES
      INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/cmake/senza-finestre)
  endforeach()
endfunction()

# brevanto_tests(<folder> [SENZA_FINESTRE] [DEPS lib...])
# One test executable per tst_*.cpp file in tests/<folder>, registered with CTest.
# SENZA_FINESTRE: tests of a library with no window code, linked with it and Qt Test
# alone (no test support, no GUI module), so the library is shown to link without them.
function(brevanto_tests folder)
  cmake_parse_arguments(ARG "SENZA_FINESTRE" "" "DEPS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    set(_target ${folder}_${_name})
    add_executable(${_target} ${_t})
    set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_SENZA_FINESTRE)
      target_link_libraries(${_target} PRIVATE Qt6::Test ${ARG_DEPS})
      target_include_directories(${_target} BEFORE PRIVATE
        ${CMAKE_SOURCE_DIR}/cmake/senza-finestre ${CMAKE_SOURCE_DIR}/cmake/senza-grafica)
    else()
      target_link_libraries(${_target} PRIVATE brevanto_test_support Qt6::Test ${ARG_DEPS})
    endif()
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BREVANTO_BIN_DIR=${BREVANTO_BIN_DIR};BREVANTO_TEST_BIN=${CMAKE_BINARY_DIR}/tests"
      TIMEOUT 300)
    add_dependencies(${_target} brevanto_resources brevanto_test_helpers)
  endforeach()
endfunction()

# The same test again on a desktop scaled to 150%: what it types and looks at, at both scales.
function(brevanto_test_anche_al_150 target)
  add_test(NAME ${target}_150 COMMAND ${target})
  set_tests_properties(${target}_150 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5;BREVANTO_BIN_DIR=${BREVANTO_BIN_DIR};BREVANTO_TEST_BIN=${CMAKE_BINARY_DIR}/tests"
    TIMEOUT 300)
endfunction()
