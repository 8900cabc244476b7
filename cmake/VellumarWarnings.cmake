# One interface target carries the warnings, the strict Qt string rules and the sanitizer flags,
# so every library, test and benchmark is built the same way.
add_library(vellumar_options INTERFACE)
target_compile_options(vellumar_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
target_compile_definitions(vellumar_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER)
target_include_directories(vellumar_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(VELLUMAR_SANITIZE)
  target_compile_options(vellumar_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vellumar_options INTERFACE -fsanitize=address,undefined)
endif()

if(VELLUMAR_FUZZ)
  target_compile_options(vellumar_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vellumar_options INTERFACE -fsanitize=address,undefined)
endif()

# vellumar_layer(<name> <Qt and other libraries>...): one static library per source folder,
# made of every source in it; dependencies are given by the folder's own CMakeLists.
function(vellumar_layer name)
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(_sources)
    add_library(vellumar_${name} STATIC ${_sources})
    target_link_libraries(vellumar_${name} PUBLIC vellumar_options ${ARGN})
  else()
    # A layer without code yet still gives its dependents something to link.
    add_library(vellumar_${name} INTERFACE)
    target_link_libraries(vellumar_${name} INTERFACE vellumar_options ${ARGN})
  endif()
endfunction()

# vellumar_module(<name> <libraries>...): a shared library of the folder's sources that the
# application opens when first used (platform/modules.h), so that the libraries it links load
# only then. Its folder lies in the layer's folder whose interface it implements; tests and
# benchmarks link it like any library.
function(vellumar_module name)
  get_filename_component(_layer ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  get_filename_component(_layer ${_layer} NAME)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(vellumar_${name} SHARED ${_sources})
  target_link_libraries(vellumar_${name} PUBLIC ${ARGN} PRIVATE vellumar_options)
  set_target_properties(vellumar_${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VELLUMAR_MODULE_BUILD_DIR})
  install(TARGETS vellumar_${name} LIBRARY DESTINATION ${VELLUMAR_MODULE_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY VELLUMAR_MODULES_${_layer} vellumar_${name})
endfunction()
