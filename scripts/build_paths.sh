# Sourced by the scripts that build or start the program: the one place that
# says where the build lives and where the program is in it.
# Needs $repo, the checkout's top folder; BUILD_DIR overrides the build folder.
build_dir=${BUILD_DIR:-$repo/build}
program=$build_dir/src/tovalune
