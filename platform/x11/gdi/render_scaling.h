// The scale-up XRender does on the server: the section put into a pixmap of its size, then
// composited into the window through a transform of the window DC's scale, nearest filter.
#pragma once

#include "gdi_records.h"

// Readies the window DC's pixmap and pictures for blits from `section`, made on first use and
// remade for a section of another size. False when the server cannot (no XRender, or it
// refused the pixmap or the pictures): the caller then scales on the program's side.
bool ReadyRenderScaling(HDC__* target, const HGDIOBJ__* section);

// Frees the window DC's pixmap and pictures, if it has them.
void DestroyRenderScaling(HDC__* target);

// Composites the rectangle (SourceX, SourceY, Width, Height) of the pixmap, scaled, to (X, Y)
// scaled in the window: the request only, sent after the put into the pixmap.
void CompositeScaled(HDC__* target, int x, int y, int width, int height, int sourceX, int sourceY);
