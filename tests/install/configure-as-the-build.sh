# Sourced by the install tests that configure into a scratch folder of their
# own. A configure first finds out about the compiler (which it is, what it
# links with) and, through Qt's finding, about the machine's threads and
# atomics, each by compiling a small program: the build's own configure,
# with the same compiler and the same CMake, found all that already, and a
# second configure of the build folder takes it from there, as
# CMakeCache.txt and CMakeFiles/<CMake's version>. These tests check what the
# project's configure makes of its build type, its options and the
# libraries it finds, not the compiler: their scratch folder starts from
# the same findings, as a reconfigure of the build folder does.
#   seed_from_build BUILD_DIR SCRATCH_BUILD_DIR COMPILER [CACHE_ENTRY...]
# Copies the compiler's findings and writes SCRATCH_BUILD_DIR.cmake, an
# initial cache (cmake -C) of the checks' results, with the further cache
# entries named (results of checks of the project's own that a test does not
# check). Where the build was configured with another compiler or CMake, it
# copies nothing and writes an empty cache: the scratch configure then finds
# everything out itself. Prints the -C option to hand cmake.
seed_from_build() {
  local build=$1 scratch=$2 compiler=$3 version built_with entry line type
  shift 3
  local seed=$scratch.cmake
  : >"$seed"
  version=$(cmake --version | sed -n '1s/^cmake version //p')
  built_with=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
  if [ -n "$version" ] && [ -n "$built_with" ] \
     && [ "$(readlink -f "$built_with")" = "$(readlink -f "$(command -v "$compiler")")" ] \
     && [ -f "$build/CMakeFiles/$version/CMakeCXXCompiler.cmake" ] \
     && [ -f "$build/CMakeFiles/$version/CMakeSystem.cmake" ]; then
    mkdir -p "$scratch/CMakeFiles/$version"
    cp "$build/CMakeFiles/$version"/CMake*.cmake "$build/CMakeFiles/$version"/*.bin "$scratch/CMakeFiles/$version/" 2>/dev/null || true
    # What the compiler's finding puts in the cache: its tools (ar, ranlib,
    # strip and the others) and the platform's; then the checks' results.
    for entry in CMAKE_PLATFORM_INFO_INITIALIZED CMAKE_EXECUTABLE_FORMAT CMAKE_UNAME \
                 CMAKE_ADDR2LINE CMAKE_AR CMAKE_CXX_COMPILER_AR CMAKE_CXX_COMPILER_RANLIB CMAKE_DLLTOOL \
                 CMAKE_LINKER CMAKE_NM CMAKE_OBJCOPY CMAKE_OBJDUMP CMAKE_RANLIB CMAKE_READELF CMAKE_STRIP \
                 CMAKE_HAVE_LIBC_PTHREAD HAVE_STDATOMIC "$@"; do
      line=$(grep -m1 "^$entry:[A-Z]*=" "$build/CMakeCache.txt" || true)
      [ -n "$line" ] || continue
      type=${line#*:}
      type=${type%%=*}
      # A bracket argument takes the value as it is (a path with quotes or $).
      printf 'set(%s [==[%s]==] CACHE %s "")\n' "$entry" "${line#*=}" "$type" >>"$seed"
      [ "$type" != FILEPATH ] || printf 'mark_as_advanced(%s)\n' "$entry" >>"$seed"
    done
  fi
  printf '%s\n' "-C$seed"
}
