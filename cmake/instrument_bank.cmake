# Writes the instrument bank's text as a C++ string literal, DIR/instruments.inc, and configures
# again when the text changes.
function(talvorn_instrument_bank text dir)
  file(READ ${text} bank)
  file(MAKE_DIRECTORY ${dir})
  file(CONFIGURE OUTPUT ${dir}/instruments.inc CONTENT "R\"bank(@bank@)bank\"\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text})
endfunction()
