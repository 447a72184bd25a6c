# Writes the manual page of fxhost with help2man: the main help (with the exit statuses),
# then each subcommand's help in a section of its own.
# cmake -DFXHOST=... -DHELP2MAN=... -DOUT=... -P man_page.cmake
set(include "${OUT}.h2m")
file(WRITE "${include}" "[SUBCOMMANDS]\n")
foreach(sub info render diff validate curves bench)
  execute_process(COMMAND "${FXHOST}" ${sub} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fxhost ${sub} --help failed")
  endif()
  # roff: backslashes escaped, lines starting with a dot or a quote kept as text.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
  file(APPEND "${include}" ".SS fxhost ${sub}\n.nf\n${help}.fi\n")
endforeach()
file(APPEND "${include}" "[SEE ALSO]\nThe README of the project explains installing the plug-ins and every example.\n")
execute_process(COMMAND "${HELP2MAN}" --no-info --section=1 --include=${include}
                        "--name=a command-line host for plug-ins of the VST 1.x interface"
                        --output=${OUT} "${FXHOST}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed")
endif()
