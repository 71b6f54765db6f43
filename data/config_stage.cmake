# Stages the shipped settings files: the defaults file (one key=value per line, kept with plain
# line ends in the source tree so that every subsystem can add its keys easily) is written with
# CR LF line ends under each name the program reads it by. Run with cmake -P and the variables
# SOURCE (the defaults file) and TARGETS (the files to write, separated by "|").
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(REPLACE "|" ";" targets "${TARGETS}")
foreach(target ${targets})
  file(WRITE "${target}.tmp" "${text}")
  file(RENAME "${target}.tmp" "${target}")
endforeach()
