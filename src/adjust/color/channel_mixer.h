// "Channel mixer": collects an input (a layer of the image and one of its channels, its mask or
// the selection) and an output (an open image, one of its layers and a channel). Its OK stays
// greyed: no mixing is defined, so the dialog moves no pixels. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

struct tmenurecord;

struct tmixeroutput {
  tmenurecord* menu;  // the image's layer menu
  int32_t value;      // its chosen layer
};

extern int32_t mixer_window;
extern int32_t mixer_input_layer, mixer_input_channel, mixer_output_image, mixer_output_channel;
extern tmenurecord* mixer_layer_menu;
extern tmenurecord* mixer_channel_menu;
extern tmenurecord* mixer_image_menu;
extern std::vector<tmixeroutput> mixer_outputs;

void image_adjust_channelmixer(int32_t image);
void channelmixer_ok();
void channelmixer_cancel();
