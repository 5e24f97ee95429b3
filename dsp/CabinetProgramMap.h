#pragma once

// Which tables of the cabinet bank make up each cabinet program. The bank holds kCabTableCount
// tables of kCabTableLength doubles, table t at bank + t * kCabTableLength; table 0 is silent.
constexpr int kCabTableCount = 1173;
constexpr int kCabTableLength = 1024;
constexpr int kCabProgramCount = 584;
// Sample rates from here on use the high-rate family of tables.
constexpr int kCabHighRateThreshold = 50000;

struct CabComponentTables
{
	int a;
	int b;
	int c;
};

// Tables of components A, B and C for a program at a sample rate; a program outside
// 0 .. kCabProgramCount - 1 gives program 0.
CabComponentTables cabinetComponentTables (int program, int sampleRate);
