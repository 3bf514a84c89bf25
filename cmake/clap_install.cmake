# `cmake --install` puts shelvix.clap where CLAP hosts look: ~/.clap of
# whoever installs when no prefix is chosen (resolved when the install runs),
# else PREFIX/lib/clap (hosts search /usr/lib/clap; CLAP_PATH adds others);
# the CPack archives hold it under lib/clap. On Windows it goes to the
# prefix's top, as the VST 3 bundle does. Include after cmake/install.cmake.
if(TARGET shelvix_clap)
  if(WIN32)
    shelvix_install_plugin_file(${SHELVIX_CLAP_FILE} . .)
  else()
    shelvix_install_plugin_file(${SHELVIX_CLAP_FILE} .clap lib/clap)
  endif()
endif()
