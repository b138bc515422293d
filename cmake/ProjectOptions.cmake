# Compiler settings shared by every target, written once.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

option(DRIVE_WERROR "Treat warnings as errors" OFF)
option(DRIVE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(DRIVE_BUILD_TESTS "Build the tests" ON)
option(DRIVE_BUILD_BENCH "Build the benchmarks" OFF)
# On: the layout.* tests fail on what the layout check finds; off: they print it and pass.
option(DRIVE_LAYOUT_GATE "Fail the layout tests on what the layout check finds" ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

add_library(drive_options INTERFACE)
target_compile_options(drive_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(DRIVE_WERROR)
  target_compile_options(drive_options INTERFACE -Werror)
endif()
if(DRIVE_SANITIZE)
  target_compile_options(drive_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(drive_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(drive_options INTERFACE ${PROJECT_SOURCE_DIR})

# drive_library(NAME DEPS...): one static library from every .cpp in the calling folder and its
# subfolders, except subfolders that hold a CMakeLists.txt of their own (separate libraries).
function(drive_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${nested})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  # Every library of the game, for the executable that exports them to the window module.
  set_property(GLOBAL APPEND PROPERTY DRIVE_GAME_LIBRARIES ${name})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC drive_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE drive_options ${ARGN})
  endif()
endfunction()
