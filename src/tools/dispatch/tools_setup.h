// The set-up of the canvas tools: hands the image windows the click dispatch, the main loop the
// pointer feedback of the painting tools (brush outline, ruler marks, clone-source cross-hair),
// the painting stroke the brush effects, the dispatch and the shape tools the vector paths, and the
// canvas the crop tool and its frame's overlay. The program's hand-over (program/composition_root.cpp)
// calls it once before the start-up runs.
#pragma once

void tools_setup();
