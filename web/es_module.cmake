# Writes the emscripten module FROM (a script that defines PortraitModule)
# as an ES module TO whose default export is PortraitModule, for a module
# worker, which cannot load a classic script.
# Usage: cmake -DFROM=portrait.js -DTO=portrait.mjs -P es_module.cmake
file(READ ${FROM} script)
file(WRITE ${TO} "${script}\nexport default PortraitModule;\n")
