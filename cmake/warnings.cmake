# Every warning is on everywhere; they stop the build only where VEXO_WARNINGS_AS_ERRORS is on
# (./test and so CI), so another compiler's new warning does not stop a user's or packager's build.
option(VEXO_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(MSVC)
  add_compile_options(/W4 /utf-8)
  if(VEXO_WARNINGS_AS_ERRORS)
    add_compile_options(/WX)
  endif()
else()
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(VEXO_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
  endif()
endif()
