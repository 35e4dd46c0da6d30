# The committed Blowfish tables must be exactly what the generator writes.
add_executable(gen_blowfish_tables "${CMAKE_SOURCE_DIR}/tools/blowfish-tables/gen_blowfish_tables.cpp")
add_test(NAME blowfish_tables_current
         COMMAND gen_blowfish_tables --check "${CMAKE_SOURCE_DIR}/qmlib/src/store/blowfishtables.cpp")
