
namespace Ferrowind::Dsp {

#pragma once

// A length and a pointer to that many doubles in constant storage. Binding stores the pointer and
// copies nothing; the table is never owned.
class CTableRef
{
public:
	explicit CTableRef (int length = 0) : m_nLength (length) {}

	void bind (const double* table) { m_pTable = table; }
	void bind (const double* table, int length)
	{
		m_pTable = table;
		m_nLength = length;
	}

	const double* data () const { return m_pTable; }
	int length () const { return m_nLength; }
	bool isBound () const { return m_pTable != nullptr; }
	double operator[] (int i) const { return m_pTable[i]; }

private:
	int m_nLength;
	const double* m_pTable = nullptr;
};

} // namespace Ferrowind::Dsp
