# `cmake --install` puts shelvix.lv2 where LV2 hosts look: ~/.lv2 of whoever
# installs when no prefix is chosen (resolved when the install runs), else
# PREFIX/lib/lv2 (hosts search /usr/lib/lv2 and /usr/local/lib/lv2); the CPack
# archives hold it under lib/lv2. Include after cmake/install.cmake.
if(TARGET shelvix_lv2)
  shelvix_install_bundle(${SHELVIX_LV2_BUNDLE_DIR} .lv2 lib/lv2)
  if(SHELVIX_TESTS AND NOT WIN32 AND NOT APPLE)
    add_test(NAME lv2_install.goes_into_the_users_lv2_folder_the_prefix_and_the_archive
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/lv2/lv2_install.sh ${PROJECT_BINARY_DIR} ${SHELVIX_UNCHOSEN_PREFIX})
    set_tests_properties(lv2_install.goes_into_the_users_lv2_folder_the_prefix_and_the_archive
      PROPERTIES LABELS "lv2;install")
  endif()
endif()
