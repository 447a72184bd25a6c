# Block kernels built once per instruction set. The baseline (SSE2) kernel is built for
# every target; on x86-64 an AVX2 and an AVX-512 kernel are built beside it, each source
# with its own flags, and the widest the processor runs is chosen at run time. The 32-bit
# build has the baseline kernel only.
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(FX_SIMD_WIDE_PATHS ON)
  add_compile_definitions(FX_SIMD_WIDE_PATHS=1)
else()
  set(FX_SIMD_WIDE_PATHS OFF)
  add_compile_definitions(FX_SIMD_WIDE_PATHS=0)
endif()

# Flags of each wide kernel. Both wide paths run only where the processor has FMA: their
# quotient is written with explicit fused multiply-adds (dsp/simd_avx2.h), and
# -ffp-contract=off keeps the compiler from fusing anything else. GCC's AVX-512 switch also
# enables the 128- and 256-bit FMA instructions; they are switched off again there, since
# that kernel writes its fused operations on 512-bit registers only (clang cannot keep
# AVX-512 without FMA). The 64-bit Windows compiler cannot
# align the stack to 32 bytes, so its assembler turns aligned vector moves (of spilled
# registers) into unaligned ones, which are as fast on aligned data.
set(FX_AVX2_FLAGS -mavx2 -mfma)
set(FX_AVX512_FLAGS -mavx512f -mavx512dq)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND FX_AVX512_FLAGS -mno-fma)
  # GCC 12's own AVX-512 conversion intrinsics start from a deliberately undefined
  # register and trip its uninitialised-value warnings. The same kernel source is built
  # with full warnings for the other instruction sets.
  list(APPEND FX_AVX512_FLAGS -Wno-uninitialized -Wno-maybe-uninitialized)
endif()
if(WIN32)
  list(APPEND FX_AVX2_FLAGS -Wa,-muse-unaligned-vector-move)
  list(APPEND FX_AVX512_FLAGS -Wa,-muse-unaligned-vector-move)
endif()

# Adds an effect's block kernels to `target`: dir/block_kernel.cpp (its settings), and
# sources generated from the templates in dsp/ for the choice of path and for the kernel
# of each instruction set, each built with its own flags. `namespace` is the effect's.
function(fx_add_block_kernels target dir namespace)
  set(FX_KERNEL_DIR ${dir})
  set(FX_KERNEL_NAMESPACE ${namespace})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/kernels)
  configure_file(${PROJECT_SOURCE_DIR}/dsp/kernel_choice.cpp.in ${generated}/kernel_choice.cpp @ONLY)
  target_sources(${target} PRIVATE ${dir}/block_kernel.cpp ${generated}/kernel_choice.cpp)
  set(sets Sse2)
  if(FX_SIMD_WIDE_PATHS)
    list(APPEND sets Avx2 Avx512)
  endif()
  foreach(FX_KERNEL_SET IN LISTS sets)
    string(TOLOWER ${FX_KERNEL_SET} FX_KERNEL_HEADER)
    set(source ${generated}/block_kernel_${FX_KERNEL_HEADER}.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/dsp/path_kernels.cpp.in ${source} @ONLY)
    target_sources(${target} PRIVATE ${source})
    if(FX_KERNEL_SET STREQUAL "Avx2")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${FX_AVX2_FLAGS}")
    elseif(FX_KERNEL_SET STREQUAL "Avx512")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${FX_AVX512_FLAGS}")
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC fx_simd)
endfunction()
