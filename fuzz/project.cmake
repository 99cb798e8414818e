# Read by CMake right after the project() call of the top-level CMakeLists when fuzz/run passes
# -DCMAKE_PROJECT_INCLUDE=<this file>: it adds the fuzz targets to that build and to no other.
find_package(PkgConfig REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR} fuzz)
