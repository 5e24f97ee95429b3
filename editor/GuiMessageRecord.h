#pragma once

#include <cstdint>

class CVSTParameterConnector;

// Message codes of GuiMessageRecord::uMessage.
enum GuiMessageCode : uint32_t
{
	kGuiEditorOpened = 0,
	kGuiEditorClosing = 1,
	kGuiTimerTick = 2,
	kGuiCreateCustomView = 3,
	kGuiQueryOwnEditor = 5,
	kGuiOpenOwnEditor = 6,
	kGuiCloseOwnEditor = 7,
	kGuiParameterChanged = 13,
};

// An RGBA colour as the editor hands it to the engine.
struct GuiColor
{
	uint8_t red;
	uint8_t green;
	uint8_t blue;
	uint8_t alpha;
};

// What the editor and Processor tell the engine through guiMessage. Text pointers are
// valid only for the duration of the call.
struct GuiMessageRecord
{
	uint32_t uMessage {0};
	const char* pszViewName {""};
	int32_t nTag {0};
	int32_t nLeft {0};
	int32_t nTop {0};
	int32_t nBottom {0};
	int32_t nRight {0};
	int32_t nBackOffsetX {0};
	int32_t nBackOffsetY {0};
	const char* pszBitmapFile {""};
	const char* pszHandleBitmapFile {""};
	const char* pszOffBitmapFile {""};
	const char* pszOrientation {""};
	const GuiColor* pBackColor {nullptr};
	const GuiColor* pFrameColor {nullptr};
	const GuiColor* pFontColor {nullptr};
	int32_t nFrameWidth {0};
	int32_t nRoundRectRadius {0};
	bool bStyleNoFrame {false};
	bool bStyleRoundRect {false};
	int32_t nHeightOfOneImage {0};
	int32_t nSubPixmaps {0};
	const char* pszSpare {""};
	void* pEditorView {nullptr};
	void* hParentWindow {nullptr};
	void* pControlListener {nullptr};
	int32_t nPlatformType {0};
	double dParamValue {0};
	int32_t nParamIndex {0};
	void* pSpare {nullptr};
	void* hModule {nullptr};
	CVSTParameterConnector* pConnector {nullptr};
	bool bHasOwnEditor {false};
	int32_t nEditorWidth {0};
	int32_t nEditorHeight {0};
};
