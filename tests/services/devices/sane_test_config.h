// The scanner library's configuration folder (SANE_CONFIG_DIR) shared by the scanner tests of one
// process: the library reads the variable at its first start and keeps that folder for as long as
// it stays mapped, which is to the end of the process, so every test writes its configuration
// ("dll.conf", "test.conf") into this one folder, which lives as long.
#pragma once
#include "support/tempdir.h"

inline const ttempdir& sane_test_config() {
  static const ttempdir folder;
  return folder;
}
