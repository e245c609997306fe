# hide_symbols(<target>...): the targets' symbols, inline functions included, stay inside the
# shared library they end up in; only what the code marks for export leaves it.
function(hide_symbols)
    set_target_properties(${ARGN} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
