mod_a_loads = (mod_a_loads or 0) + 1
return {name = "module a", required_as = _REQUIREDNAME}
