# The Debian libraries the project builds on (installed by scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(OpenSSL 3 REQUIRED)

pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft cairo-pdf)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-cpp)
find_package(GEOS REQUIRED)

find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
add_library(zint::zint UNKNOWN IMPORTED)
set_target_properties(zint::zint PROPERTIES
  IMPORTED_LOCATION "${ZINT_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${ZINT_INCLUDE_DIR}")

find_path(CUPS_INCLUDE_DIR cups/cups.h REQUIRED)
find_library(CUPS_LIBRARY cups REQUIRED)
add_library(cups::cups UNKNOWN IMPORTED)
set_target_properties(cups::cups PROPERTIES
  IMPORTED_LOCATION "${CUPS_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${CUPS_INCLUDE_DIR}")
# The raster stream format (cupsRasterOpenIO and its kin); the spooler is not in it.
find_path(CUPSIMAGE_INCLUDE_DIR cups/raster.h REQUIRED)
find_library(CUPSIMAGE_LIBRARY cupsimage REQUIRED)
add_library(cups::cupsimage UNKNOWN IMPORTED)
set_target_properties(cups::cupsimage PROPERTIES
  IMPORTED_LOCATION "${CUPSIMAGE_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${CUPSIMAGE_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES cups::cups)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport DBus Test)
find_package(QCoro6 REQUIRED COMPONENTS Core)

if(ZQ_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # An independent barcode reader: the tests decode what the program encodes.
  find_package(ZXing REQUIRED)
  # zxing-cpp gives its text as UTF-8 only when this is defined before any of its headers: every
  # program that links it gets the definition.
  set_property(TARGET ZXing::ZXing APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ZX_USE_UTF8=1)
endif()
if(ZQ_BUILD_BENCHMARKS)
  find_package(benchmark QUIET)
endif()

