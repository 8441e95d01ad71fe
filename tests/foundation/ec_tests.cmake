# Tests of the elliptic-curve kit, part of foundation_tests.
target_sources(foundation_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/ec_field_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ec_curve_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ec_number_text_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ec_crypt_test.cpp
)
