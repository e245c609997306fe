# hide_symbols(<target>...): the targets' symbols, inline functions included, stay inside the
# shared library they end up in; only what the code marks for export leaves it.
function(hide_symbols)
    set_target_properties(${ARGN} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# export_only(<target> <version script>): the shared library's dynamic symbol table holds the
# script's names alone. Hidden visibility cannot reach what the standard library's headers mark
# default (the std:: templates a library instantiates, their typeinfo and vtables); the script
# keeps those inside too, so nothing outside the entries can be bound by a caller.
function(export_only target script)
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
