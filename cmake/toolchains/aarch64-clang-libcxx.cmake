# arm64 (aarch64-linux-gnu) cross build with clang and libc++, against Debian's multiarch arm64
# libraries (the :arm64 packages); test programs run under qemu-user. `make test-arm64`
# configures build-arm64/ with it; tools/install-deps --arm64 installs what it needs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})

# Debian's arm64 libc++ cannot be installed beside the x86-64 one (both own /usr/lib/llvm-14/lib),
# so install-deps unpacks its libraries here; the headers are the same for both.
set(DRIVE_ARM64_LIBCXX_DIR "/opt/libc++-14-aarch64/lib" CACHE PATH "The arm64 libc++, libc++abi and libunwind")
# No fused multiply-adds where the source has none (clang fuses by default on arm64, x86-64's
# baseline has no such instruction): the same float results, so the same traces, on both.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++ -ffp-contract=off")
set(link "-fuse-ld=lld -stdlib=libc++ -L${DRIVE_ARM64_LIBCXX_DIR} -Wl,-rpath,${DRIVE_ARM64_LIBCXX_DIR}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link}")

set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs, and the test discovery at build time, run under qemu-user; the arm64 loader and
# libraries are where multiarch puts them, so qemu needs no prefix.
find_program(DRIVE_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DRIVE_QEMU_AARCH64})
set(DRIVE_LIBCXX ON CACHE BOOL "The C++ library is libc++")
# The Java side is built by the machine's JDK and run by an arm64 JVM (install-deps unpacks it).
set(DRIVE_TARGET_JAVA_HOME "/opt/jdk-17-aarch64" CACHE PATH "The JVM the arm64 programs load")
