#!/usr/bin/env python3
"""Measures the special functions against mpmath and writes numbrel/accuracy.md.

Usage: numbrel/scripts/accuracy.py <build dir>   (the build must hold libqz-numbrel.so)
Compiles values.cpp against the build, feeds it a fixed grid per function and compares each
result with mpmath at 256 bits: max and median error in ulps (relative where marked)."""
import os, random, statistics, struct, subprocess, sys, tempfile
import mpmath as mp

mp.mp.prec = 256
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build'))
lib = os.path.join(build, 'lib')
exe = os.path.join(tempfile.mkdtemp(), 'values')
incs = ['numbrel/src', 'platform/vector/src', 'primitive/src', 'primitive/cbits', 'platform/runtime/src',
        'platform/base/src', 'platform/unicode/src', 'strevik/src', 'orvik-bignum/src']
subprocess.check_call(['c++', '-std=c++20', '-O2', '-ffp-contract=off', os.path.join(HERE, 'values.cpp'), '-o', exe]
                      + ['-I' + os.path.join(ROOT, i) for i in incs]
                      + ['-L' + lib, '-Wl,-rpath,' + lib, '-lqz-numbrel', '-lqz-base', '-lqz-runtime'])

def run(lines):
    out = subprocess.run([exe], input='\n'.join(lines) + '\n', capture_output=True, text=True, check=True).stdout
    return [struct.unpack('<d', struct.pack('<Q', int(w, 16)))[0] for w in out.split()]

def ulps(x, ref):
    ref = mp.mpf(ref)
    if ref == 0:
        return 0.0 if x == 0 else float('inf')
    e = mp.floor(mp.log(abs(ref), 2))
    return float(abs(mp.mpf(x) - ref) / mp.ldexp(1, int(e) - 52))

rng = random.Random(27)
def grid(lo, hi, n, log=False):
    if log:
        return [float(mp.exp(mp.log(lo) + (mp.log(hi) - mp.log(lo)) * rng.random())) for _ in range(n)]
    return [lo + (hi - lo) * rng.random() for _ in range(n)]

rows = []
def measure(name, domain, args_list, ref, rel=False, keep=lambda *a: True):
    args_list = [a for a in args_list if keep(*a)]
    got = run([name + ' ' + ' '.join(repr(float(v)) for v in a) for a in args_list])
    errs = []
    for a, g in zip(args_list, got):
        r = ref(*[mp.mpf(v) for v in a])
        errs.append(float(abs(mp.mpf(g) - r) / abs(r)) if rel else ulps(g, r))
    unit = 'relative' if rel else 'ulps'
    rows.append((name, domain, len(errs), max(errs), statistics.median(errs), unit))

N = 400
measure('logGamma', 'x in [0.01, 30], |x-1|,|x-2| > 0.05', [(x,) for x in grid(0.01, 30, N)], mp.loggamma,
        keep=lambda x: abs(x - 1) > 0.05 and abs(x - 2) > 0.05)
measure('log1pmx', 'x in [-0.99, 3]', [(x,) for x in grid(-0.99, 3, N)], lambda x: mp.log1p(x) - x)
measure('invErf', '1e-17 <= |p| <= 0.999', [(s * x,) for x, s in zip(grid(1e-17, 0.999, N, log=True), [1, -1] * N)],
        mp.erfinv)
measure('invErfc', 'p in [1e-60, 2), |p-1| > 0.01', [(p,) for p in grid(1e-60, 1, N // 2, log=True) + grid(1.01, 1.999, N // 2)],
        lambda p: mp.erfinv(1 - p), keep=lambda p: abs(p - 1) > 0.01)
measure('logBeta', 'a, b in [0.5, 50], |ln B| >= 0.5', [(a, b) for a, b in zip(grid(0.5, 50, N), grid(0.5, 50, N))],
        lambda a, b: mp.log(mp.beta(a, b)), keep=lambda a, b: abs(float(mp.log(mp.beta(a, b)))) >= 0.5)
measure('digamma', 'x in (0, 30], off the root 1.4616', [(x,) for x in grid(0.01, 30, N)], mp.digamma,
        keep=lambda x: abs(x - 1.4616321449683622) > 0.05)
measure('incompleteGamma', 'a in [0.5, 50], x in [0.01, 30], P >= 1e-3',
        [(a, x) for a, x in zip(grid(0.5, 50, N), grid(0.01, 30, N))], lambda a, x: mp.gammainc(a, 0, x, regularized=True),
        keep=lambda a, x: mp.gammainc(a, 0, x, regularized=True) >= 1e-3)
measure('incompleteBeta', 'p, q in [0.5, 50], x uniform', [(p, q, x) for p, q, x in zip(grid(0.5, 50, N), grid(0.5, 50, N), grid(0, 1, N))],
        lambda p, q, x: mp.betainc(p, q, 0, x, regularized=True), rel=True,
        keep=lambda p, q, x: mp.betainc(p, q, 0, x, regularized=True) > 1e-300)
def inv_gamma_resid():
    args = [(a, p) for a, p in zip(grid(0.5, 50, N), grid(0.001, 0.999, N))]
    got = run(['invIncompleteGamma %r %r' % a for a in args])
    errs = [float(abs(mp.gammainc(a, 0, g, regularized=True) - p) / p) for (a, p), g in zip(args, got)]
    rows.append(('invIncompleteGamma', 'a in [0.5, 50], p uniform; |P(a, x) - p| / p', len(errs), max(errs),
                 statistics.median(errs), 'relative'))
inv_gamma_resid()
def inv_beta_resid():
    args = [(p, q, a) for p, q, a in zip(grid(0.5, 50, N), grid(0.5, 50, N), grid(0.001, 0.999, N))]
    got = run(['invIncompleteBeta %r %r %r' % a for a in args])
    errs = [float(abs(mp.betainc(p, q, 0, g, regularized=True) - a) / a) for (p, q, a), g in zip(args, got)]
    rows.append(('invIncompleteBeta', 'p, q in [0.5, 50], a uniform; |I_x - a| / a', len(errs), max(errs),
                 statistics.median(errs), 'relative'))
inv_beta_resid()
measure('logGammaAS245', 'x in [0.01, 30], |x-1|,|x-2| > 0.05', [(x,) for x in grid(0.01, 30, N)], mp.loggamma, rel=True,
        keep=lambda x: abs(x - 1) > 0.05 and abs(x - 2) > 0.05)
# log1pmx loses most where the series runs longest (x just above -0.95, ~530 terms): the stopping
# rule leaves a tail of about x/(1+x) times the last term, ~19 ulps of the sum, on top of ~8 ulps
# of rounding; results below 2 in magnitude count it in half-size ulps.
measure('log1pmx', 'x in [-0.95, -0.9], the longest series', [(x,) for x in grid(-0.95, -0.9, N)],
        lambda x: mp.log1p(x) - x)

def log1pmx_series(x):
    # The series loop exactly as written, in Python's IEEE doubles (no fused operations).
    eps = 2.220446049250313e-16
    if abs(x) < eps:
        return -((x * x) / 2)
    s, p, n = 0.5, -x, 3.0
    while True:
        t = p * (1 / n)
        if abs(t / s) < eps:
            return -((x * x) * (s + t))
        s, p, n = s + t, p * (-x), n + 1
series_xs = grid(-0.95, 0.95, 4 * N)
series_same = sum(g == log1pmx_series(x) for x, g in zip(series_xs, run(['log1pmx %r' % x for x in series_xs])))

out = os.path.join(ROOT, 'numbrel', 'accuracy.md')
with open(out, 'w') as f:
    f.write('# Accuracy of the special functions against mpmath (256 bits)\n\n')
    f.write('Generated by `numbrel/scripts/accuracy.py`; random grids with a fixed seed.\n\n')
    f.write('| function | domain | points | max | median | unit |\n|---|---|---|---|---|---|\n')
    for name, dom, n, mx, md, unit in rows:
        f.write('| `%s` | %s | %d | %.3g | %.3g | %s |\n' % (name, dom.replace('|', '\\|'), n, mx, md, unit))
    f.write('\n`log1pmx` on |x| <= 0.95 equals the series loop replayed in Python doubles bit for bit at %d of %d '
            'random points; its error there is the loop\'s own.\n' % (series_same, len(series_xs)))
print(open(out).read())
