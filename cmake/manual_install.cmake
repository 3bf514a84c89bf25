# shelvix-host's manual page and bash completion, installed with the tool:
# PREFIX/share/man/man1/shelvix-host.1.gz and
# PREFIX/share/bash-completion/completions/shelvix-host, or under
# ~/.local/share for a per-user install (where man and bash-completion look
# too). Include after cmake/install.cmake.
if(NOT TARGET shelvix-host)
  return()
endif()

set(SHELVIX_MANUAL_PAGE ${PROJECT_BINARY_DIR}/shelvix-host.1)
configure_file(${PROJECT_SOURCE_DIR}/docs/shelvix-host.1.in ${SHELVIX_MANUAL_PAGE} @ONLY)
# -n: no name or time stamp in the header, so the same page gives the same bytes.
add_custom_command(OUTPUT ${SHELVIX_MANUAL_PAGE}.gz
  COMMAND gzip -9nc ${SHELVIX_MANUAL_PAGE} > ${SHELVIX_MANUAL_PAGE}.gz
  DEPENDS ${SHELVIX_MANUAL_PAGE}
  COMMENT "Compressing the manual page shelvix-host.1"
  VERBATIM)
add_custom_target(shelvix_manual_page ALL DEPENDS ${SHELVIX_MANUAL_PAGE}.gz)

install(CODE "
  if(SHELVIX_PER_USER)
    set(SHELVIX_DATA_DESTINATION .local/share)
  else()
    set(SHELVIX_DATA_DESTINATION share)
  endif()
" COMPONENT manual)
install(FILES ${SHELVIX_MANUAL_PAGE}.gz DESTINATION "\${SHELVIX_DATA_DESTINATION}/man/man1" COMPONENT manual)
install(FILES ${PROJECT_SOURCE_DIR}/tools/bash-completion/shelvix-host
        DESTINATION "\${SHELVIX_DATA_DESTINATION}/bash-completion/completions" COMPONENT manual)

# The page renders without a warning and names every command and option of
# --help; the completion completes them, parameter names, bundles and audio files.
if(SHELVIX_TESTS)
  add_test(NAME package.manual_page_lists_every_command_and_option_of_help
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/manual_test.sh $<TARGET_FILE:shelvix-host> ${SHELVIX_MANUAL_PAGE})
  add_test(NAME package.bash_completion_completes_commands_options_parameters_bundles_and_audio_files
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/completion_test.sh $<TARGET_FILE:shelvix-host>
            ${PROJECT_SOURCE_DIR}/tools/bash-completion/shelvix-host)
  set_tests_properties(package.manual_page_lists_every_command_and_option_of_help
    package.bash_completion_completes_commands_options_parameters_bundles_and_audio_files
    PROPERTIES LABELS "package;tool")
endif()
