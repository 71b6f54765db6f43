// Shared set-up of the brush-effect tests: the painting fixture with the built-in kinds made as the
// layers unit's set-up makes them and the stroke's brush-effect hooks filled as the tools' set-up
// fills them, and the dab of a kind prepared as a stroke prepares it.
#pragma once

#include "layers/window/layers_setup.h"
#include "tools/brushfx/brushfx_dabs.h"
#include "tools/dispatch/tools_setup.h"
#include "../paint/paint_fixture.h"

class BrushFxTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    init_proc1();
    tools_setup();
  }
  // The dab of the kind after its selector, the stroke's first dab to come.
  static tdabproc dab_of(int32_t kind) {
    current_brushfx = kind;
    last_dab_x = last_dab_y = no_dab;
    tdabproc dab = nullptr;
    brushfx_dabselect(dab);
    return dab;
  }
};
