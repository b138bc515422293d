# clang and libc++ for this machine (x86-64): the compiler and C++ library of the phone build,
# without the cross. `make test-clang` configures build-clang/ with it.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
# C++ libraries that Debian builds with libstdc++ are built from source or used header-only
# (cmake/Dependencies.cmake).
set(DRIVE_LIBCXX ON CACHE BOOL "The C++ library is libc++")
