# Warning flags shared by every target of the project.
add_library(zq_warnings INTERFACE)
target_compile_options(zq_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough -Wformat=2)
if(ZQ_WARNINGS_AS_ERRORS)
  target_compile_options(zq_warnings INTERFACE -Werror)
endif()
