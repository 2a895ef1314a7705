# RFLEVEL_HARDENING: every target is built with the hardening flags that Debian's
# dpkg-buildflags gives with all its hardening features on (on Debian 12: the strong stack
# protector, fortified functions, format checks, read-only relocations, all bound at start),
# as Debian's own packages are. Optimisation and debug flags stay the build type's.
# Position-independent executables are the default of Debian's compilers, which is why
# dpkg-buildflags adds no flag for them. `make` turns this on for the build it installs and
# packages; the sanitizer and fuzz builds go without it.
option(RFLEVEL_HARDENING "Build with the hardening flags of dpkg-buildflags" OFF)
if(NOT RFLEVEL_HARDENING)
  return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
# rflevel_dpkg_buildflags(VARIABLE FLAG): the flags dpkg-buildflags gives for FLAG (CPPFLAGS,
# CXXFLAGS, LDFLAGS), as a list, without the flags that are no hardening.
function(rflevel_dpkg_buildflags variable flag)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${flag}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # -O and -g belong to the build type; the prefix maps and -Wdate-time are about
  # reproducible builds.
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f.*-prefix-map=.*|Wdate-time)$")
  set(${variable} ${flags} PARENT_SCOPE)
endfunction()

rflevel_dpkg_buildflags(rflevel_hardening_cppflags CPPFLAGS)
rflevel_dpkg_buildflags(rflevel_hardening_cxxflags CXXFLAGS)
rflevel_dpkg_buildflags(rflevel_hardening_ldflags LDFLAGS)
add_compile_options(${rflevel_hardening_cppflags} ${rflevel_hardening_cxxflags})
add_link_options(${rflevel_hardening_ldflags})
list(JOIN rflevel_hardening_cppflags " " rflevel_shown_cppflags)
list(JOIN rflevel_hardening_cxxflags " " rflevel_shown_cxxflags)
list(JOIN rflevel_hardening_ldflags " " rflevel_shown_ldflags)
message(STATUS "rflevel: hardening flags ${rflevel_shown_cppflags} ${rflevel_shown_cxxflags} "
               "${rflevel_shown_ldflags}")
