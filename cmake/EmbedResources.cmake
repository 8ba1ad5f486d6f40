# Turns every file under a folder into a generated source: a table of (path, bytes, size).
add_executable(kotril_embed ${CMAKE_SOURCE_DIR}/cmake/embed.cpp)
set_target_properties(kotril_embed PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")
target_compile_options(kotril_embed PRIVATE -O1)

function(kotril_embed_resources name dir)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${dir}/*)
    list(FILTER files EXCLUDE REGEX "/\\.[^/]*$")
    set(out ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
    set(list_file ${CMAKE_BINARY_DIR}/generated/${name}.list)
    string(REPLACE ";" "\n" lines "${files}")
    file(WRITE ${list_file}.in "${lines}\n")
    configure_file(${list_file}.in ${list_file} COPYONLY)
    add_custom_command(OUTPUT ${out}
        COMMAND kotril_embed ${dir} ${list_file} ${out}
        DEPENDS kotril_embed ${files} ${list_file}
        COMMENT "Embedding built-in resources")
    add_library(${name} STATIC ${out})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
