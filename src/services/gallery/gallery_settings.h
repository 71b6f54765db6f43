// The web photo gallery's options and batch list: one global record read by the dialog, the
// settings files and the generator. Each field is named after its key in a ".wps" file; the fields
// appear in the file's key order.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

struct tgallerycolor {
  int32_t r, g, b;  // 0..255 each
};

struct tgallerysettings {
  string255 Source, Destination, Texture;
  int32_t SubDirectories, Navigate, Comments, Tags;  // flags: -1 on, 0 off
  string255 Title, Author, Mail, Date;
  int32_t ThumbSize, Cols, Rows, ThumbQuality, ThumbHorizSpace, ThumbVertSpace, Border;
  tgallerycolor Back, Link, Text;
  int32_t TitleAlign, Caption, LinkTarget, ExtType, Sorting, Encoding;
  string255 Font, Header, Footer;
  int32_t FontSize, ScreenWidth, ScreenHeight;
  string255 PrevText, UpText, NextText, PrevFile, UpFile, NextFile, Charset;
  int32_t ButtonBubble, Recompress, Launch, ButtonType;
  int32_t MarginLeft, MarginTop, MarginRight, MarginBottom;
  int32_t UseNameFile;
  string255 NameFile;
  // Not stored in files: the index page's name while ExtType is 3.
  string255 CustomIndexName;
};

extern tgallerysettings gallery_settings;

constexpr int32_t gallery_batch_max = 256;

// The folders of a batch run. items is nullptr until the list is first needed (the Batch window
// or a loaded file with items) and again once it is dropped.
struct tgallerybatch {
  int32_t BatchCount;  // 0 = no batch run
  int32_t selected;    // selected row of the Batch window, 1-based, 0 = none
  string255* items;    // gallery_batch_max entries, item 1 at [0]
};

extern tgallerybatch gallery_batch;

// 1 while the dialog's Source field is replaced by a greyed one because a batch list is in use.
extern int32_t batch_mode;

// The gallery's start-up set-up: every option to its default, no batch list.
void photo_gallery_defaults();

// The batch list's block: allocated (empty items) when missing; dropping frees it and sets
// BatchCount, selected and batch_mode to 0.
void gallery_batch_allocate();
void gallery_batch_drop();
