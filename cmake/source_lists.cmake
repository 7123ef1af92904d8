# Source files are named one by one in the CMakeLists of their folder. This
# check fails the configuration when a file is in none of those lists, so a
# new file cannot be left out of the build, or a new test out of ctest,
# without anyone noticing.
#   tovalune_require_listed(<folder> "<pattern>;..." <listed file>...)
# Files are relative to <folder>; patterns match below it at any depth.
function(tovalune_require_listed folder patterns)
    list(TRANSFORM patterns PREPEND ${folder}/)
    file(GLOB_RECURSE present RELATIVE ${folder} ${patterns})
    list(REMOVE_ITEM present ${ARGN})
    if(present)
        list(JOIN present "\n  " unlisted)
        message(FATAL_ERROR "Add these files to a list in ${folder}/CMakeLists.txt:\n  ${unlisted}")
    endif()
endfunction()
