# Profile-guided compilation of the column caster, whose branches (hidden or drawn sample, fill
# lengths, fog changes) are data-dependent enough that GCC lays out its hot loop better from
# measured counts than from its own guesses: 3 to 5 % of a frame on one thread.
#
# scripts/build --profiled runs both stages: a tree configured with MIRT_CASTER_PROFILE_GENERATE
# builds an instrumented program and flies a training flight, and the Release tree, configured
# with MIRT_CASTER_PROFILE, compiles the caster from the counts. Only code layout and inlining
# follow the profile; no floating-point rule changes, so the frames are the same bits.
set(MIRT_CASTER_PROFILE_GENERATE "" CACHE PATH
  "Instrument the column caster; a run writes its counts to this folder")
set(MIRT_CASTER_PROFILE "" CACHE PATH
  "Compile the column caster from the counts in this folder (see scripts/build --profiled)")

set(_caster_source ${CMAKE_SOURCE_DIR}/src/render/ColumnCaster.cpp)
if(NOT MIRT_CASTER_PROFILE_GENERATE AND NOT MIRT_CASTER_PROFILE)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(WARNING "A profiled caster needs GCC; ${CMAKE_CXX_COMPILER_ID} builds it without")
  return()
endif()

# The counts file is named after the object's path below the build tree, so that the two trees
# agree on it.
if(MIRT_CASTER_PROFILE_GENERATE)
  set_source_files_properties(${_caster_source} TARGET_DIRECTORY mirt_core PROPERTIES
    COMPILE_OPTIONS "-fprofile-generate=${MIRT_CASTER_PROFILE_GENERATE};-fprofile-prefix-path=${CMAKE_BINARY_DIR};-fprofile-update=atomic")
  target_link_options(mirt_core INTERFACE -fprofile-generate)
else()
  # A profile older than the caster's source (an edit built straight with cmake --build) costs
  # a warning while editing: GCC then compiles the functions that changed without it. With
  # MIRT_WERROR, as in CI, a missing or stale profile fails the build instead, so a release is
  # never quietly built without one. The stamp is renewed with each training flight, so the
  # caster is compiled anew from every new profile.
  set(_profile_options -fprofile-use=${MIRT_CASTER_PROFILE}
    -fprofile-prefix-path=${CMAKE_BINARY_DIR} -fprofile-partial-training)
  if(NOT MIRT_WERROR)
    list(APPEND _profile_options -Wno-error=coverage-mismatch -Wno-error=missing-profile)
  endif()
  set_source_files_properties(${_caster_source} TARGET_DIRECTORY mirt_core PROPERTIES
    COMPILE_OPTIONS "${_profile_options}" OBJECT_DEPENDS ${MIRT_CASTER_PROFILE}/trained)
endif()
