# The filters are defined bit for bit: no contraction into FMA, no fast-math,
# SSE arithmetic only (never x87). Everything that computes a sample links this.
add_library(shelvix_exact_math INTERFACE)
target_compile_options(shelvix_exact_math INTERFACE
  -ffp-contract=off -fno-fast-math
  $<$<BOOL:${SHELVIX_X86_64}>:-msse2 -mfpmath=sse>)
