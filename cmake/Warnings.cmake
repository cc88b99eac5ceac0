# Warnings for the project's own code, carried by an interface target.
add_library(kaldra_warnings INTERFACE)
target_compile_options(kaldra_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  -Wno-missing-field-initializers)
if(KALDRA_WERROR)
  target_compile_options(kaldra_warnings INTERFACE -Werror)
endif()
