% A small mixed real/integer search with zorvex.
%
% Three design variables: x(1) fixed at 2.5, x(2) a real in [-5, 5],
% x(3) an integer in [0, 10]. ROFm.m (beside this file) scores a design,
% RAve.m receives the progress figures once per generation.
% Run from any folder with the module and this folder on the path; the run
% leaves its logs in the current folder.

UserData = struct( ...
  'inXsize', 3, ...
  'inXopt',  [0.1 0.9 1.0], ...   % fixed real, searched real, searched integer
  'inXval',  [2.5 0 0], ...
  'inXmin',  [0 -5 0], ...
  'inXmax',  [0 5 10], ...
  'inXwei',  [1 1 1], ...
  'inDsize', 2, ...               % design-dependent values compared between genomes
  'inDwei',  [1 1], ...
  'comment', 'zorvex demo');

Parameters = struct( ...
  'BCOname', 'Real', ...          % blend crossover: Bin, Int, List or Real
  'BCOBmut', 0.09, 'BCOIdep', 0.99, 'BCORdep', 0.49, ...
  'inN_POP', 20, ...              % population size
  'inN_GEN', 10, ...              % number of generations
  'inP_MUT', 0.1, ...             % mutation probability
  'inP_CRO', 0.9);                % crossover probability

ControlData = struct('PTrace', 0, 'PnPlot', 5);

[Genome, Result, FOpt] = zorvex(UserData, Parameters, ControlData);

printf('\nGenome.inXval = [%s]\n', num2str(Genome.inXval));
printf('Result        = [%s]\n', num2str(Result));
printf('FOpt(Result)  = %d\n', FOpt);
