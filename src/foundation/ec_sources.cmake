# Sources of the elliptic-curve kit, part of kx_foundation.
set(KX_EC_SOURCES
  ec_gf15.cpp
  ec_field_element.cpp
  ec_vlong.cpp
  ec_curve_point.cpp
  ec_secret.cpp
  ec_number_text.cpp
  ec_crypt.cpp
)
target_sources(kx_foundation PRIVATE ${KX_EC_SOURCES})
# The curve arithmetic is optimised even in debug builds: unoptimised and sanitised, one
# sign-in would take seconds and slow every test that signs in.
set_source_files_properties(${KX_EC_SOURCES} PROPERTIES COMPILE_OPTIONS "-O2")
